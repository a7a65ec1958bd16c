/*
 * Measures each kernel pass and publishes the frame time, game time and frame counter as globals.
 * Start resets the totals only on its first call, then samples the clock. Each Update scales the
 * time since the last sample by g_TimeScale and adds it to the game time. The high-resolution
 * counter is used when QueryPerformanceFrequency succeeds, otherwise timeGetTime milliseconds. The
 * constructor stores the instance in g_GlobalTimer, which StopFrameClock and StartFrameClock use.
 */
#include "Core/PGlobalTimer.h"

#include "Core/PTaskManager.h"
#include "Platform/Win32Time.h"

float g_FrameTime = 0.0f;
double g_GameTime = 0.0;
int32_t g_FrameCounter = 0;
int32_t g_FrameParticleCount = 0;
float g_TimeScale = 1.0f;
CPGlobalTimer* g_GlobalTimer = nullptr;

CPGlobalTimer::CPGlobalTimer() {
    g_GlobalTimer = this;
}

CPGlobalTimer::~CPGlobalTimer() {
    if (g_GlobalTimer == this)
        g_GlobalTimer = nullptr;
}

bool CPGlobalTimer::Start() {
    if (!initialised) {
        g_FrameCounter = 0;
        g_FrameParticleCount = 0;
        g_GameTime = 0.0;
        initialised = true;
    }
    hasPerformanceCounter = QueryPerformanceFrequency(&frequency) != FALSE;
    lastSample = Sample();
    // The frame time stays 0 until the first Update after a start measures from the new sample.
    g_FrameTime = 0.0f;
    return CPTask::Start();
}

void CPGlobalTimer::Update() {
    g_FrameParticleCount = 0;
    g_FrameCounter += 1;
    const LONGLONG reading = Sample();
    const float delta = SecondsSince(reading);
    // The sample moves only after the delta is taken, so each frame measures from the previous
    // update.
    lastSample = reading;
    g_FrameTime = g_TimeScale * delta;
    g_GameTime += g_FrameTime;
}

void CPGlobalTimer::OnResume() {
    lastSample = Sample();
}

LONGLONG CPGlobalTimer::Sample() const {
    if (hasPerformanceCounter) {
        LONGLONG count = 0;
        QueryPerformanceCounter(&count);
        return count;
    }
    return timeGetTime();
}

float CPGlobalTimer::SecondsSince(LONGLONG reading) const {
    if (hasPerformanceCounter)
        return static_cast<float>(static_cast<long double>(reading - lastSample) / frequency);
    // The millisecond clock wraps at 2^32: the unsigned 32-bit difference
    // stays right across the wrap.
    const DWORD elapsed = static_cast<DWORD>(reading) - static_cast<DWORD>(lastSample);
    return static_cast<float>(elapsed) * 0.001f;
}

void StopFrameClock() {
    if (g_GlobalTimer)
        g_GlobalTimer->Stop();
    g_FrameTime = 0;
}

void StartFrameClock() {
    if (g_GlobalTimer && g_TaskManager && !g_GlobalTimer->running)
        g_TaskManager->AddTask(g_GlobalTimer);
}
