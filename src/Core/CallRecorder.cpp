/*
 * Keeps one process-wide recorder; RecordCall forwards calls to it, dropping them while empty.
 */
#include "Core/CallRecorder.h"

namespace {

CallRecorder g_Recorder;

} // namespace

void SetCallRecorder(CallRecorder recorder) {
    g_Recorder = std::move(recorder);
}

void RecordCall(const std::string& call) {
    if (g_Recorder)
        g_Recorder(call);
}
