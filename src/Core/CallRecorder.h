#pragma once

#include <functional>
#include <string>

// Subsystems report their creation, destruction and start-up calls here, so
// that the order in which the application drives them can be checked.

using CallRecorder = std::function<void(const std::string& call)>;

// An empty recorder drops the calls.
void SetCallRecorder(CallRecorder recorder);

void RecordCall(const std::string& call);
