#pragma once

#include "Platform/Graphics/Direct3DDevice9.h"
#include "Platform/Graphics/Effect.h"

#include <string>
#include <string_view>

// Compiles an effect file's text and selects its first technique that runs
// here: an effect without one could never draw, so it counts as one that
// did not compile. On failure the platform error (under `module`, at
// `reportLine`) and a line naming the file go to the log, and the result is
// null.
ID3DXEffect* CompileEffectText(IDirect3DDevice9* device, std::string_view text, ID3DXEffectPool* pool,
                               const std::string& fileName, const char* module, int reportLine);
