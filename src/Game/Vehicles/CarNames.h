#pragma once

#include <string>

// The name the scripts show for a car model, and back; a name the table does
// not hold passes unchanged.
std::string DisplayNameOf(const std::string& modelName);
std::string ModelNameOf(const std::string& displayName);
