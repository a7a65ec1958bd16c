#pragma once

#include "Platform/D3DX9Math.h"

class CPSpline;

// The angle, within 0..2 pi, of the spline's line nearest the position,
// searched from the line found by the previous call. The search starts
// again from the spline's current line when asked, for another spline, or
// when the kept line is no longer one of the spline's.
float KeptLineAngle(CPSpline& spline, const D3DXVECTOR3& position, bool restart);

// Forgets the kept line; the next call starts again from the spline's
// current line. A level forgets it when it is deleted.
void ForgetKeptSplineLine();
