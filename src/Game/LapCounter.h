#pragma once

#include "Core/PRefPtr.h"
#include "Game/RacePath.h"
#include "Platform/D3DX9Math.h"

#include <list>
#include <vector>

class CPLine;
class CPPlayer;
class CPSpline;

// Where every car is along the racing line and how the laps stand: the
// pieces of the racing line in driving order, the nearest piece of each car,
// lap completion at the start line, the places and the lap clocks.
class LapCounter {
public:
    // Computer cars whose laps are counted: the first five of the level.
    static constexpr int kCountedCars = 5;
    // The player's entry in the places; computer cars are 0 to 4.
    static constexpr int kPlayerPlace = 10;

    // The start posts' line (its direction) and the point it runs through.
    void SetStartLine(const D3DXVECTOR3& line, const D3DXVECTOR3& point);
    // Rebuilds the racing line from the centre line in driving order, then
    // Restart.
    void Reset(const CPSpline* centre, bool reverse, const CPPlayer* target,
               const std::list<CPRefPtr<CPPlayer>>& cars);
    // Takes the racing line's pieces in driving order.
    void SetPath(std::vector<CPLine*> inOrder);
    // No progress yet: finds the piece of the player (`target`, may be null),
    // of the start line and of the first five computer cars.
    void Restart(const CPPlayer* target, const std::list<CPRefPtr<CPPlayer>>& cars);
    // Forgets the racing line and the cars' pieces; the lap clocks stop.
    void Clear();
    // No place is taken.
    void ClearPlaces();

    // Progress along the racing line, laps and places of the player and of
    // the first five computer cars.
    void Update(const CPPlayer* target, const std::list<CPRefPtr<CPPlayer>>& cars);
    // Update, then the lap clocks while they run.
    void UpdateTiming(const CPPlayer* target, const std::list<CPRefPtr<CPPlayer>>& cars);

    // The lap clocks run once the race is under way.
    void SetLapTiming(bool on) { lapTiming = on; }
    bool IsLapTiming() const { return lapTiming; }

    // The racer (a car's index or kPlayerPlace) takes the first free place,
    // unless it has one.
    void TakePlace(int who);
    // The first three places taken, in order; -1 where none is.
    const int (&Places() const)[3] { return places; }

    const RacePath& PathLines() const { return pathLines; }
    int StartLineIndex() const { return startLineIndex; }
    const D3DXVECTOR3& StartLine() const { return startLine; }
    const D3DXVECTOR3& StartPoint() const { return startPoint; }
    int PlayerLineIndex() const { return playerLineIndex; }
    int PlayerProgress() const { return playerProgress; }

private:
    // The index of the racing-line piece nearest the point in x and y; -1
    // when no centre lies within about 316 units.
    int NearestPiece(const D3DXVECTOR3& point) const;
    // The progress of a move between two pieces; a jump across the end of
    // the ring counts as the short way round.
    int ProgressStep(int from, int to) const;
    void UpdatePlayerLaps(const CPPlayer& target);
    void CompletePlayerLap();
    void UpdateCarLaps(int slot, int index, const CPPlayer& car);

    RacePath pathLines;
    // Each car's piece of the racing line and its progress along the ring.
    std::vector<int> carLine = std::vector<int>(20, 0);
    std::vector<int> carProgress = std::vector<int>(20, 0);
    bool lapTiming = false;
    int playerLineIndex = 0;
    int playerProgress = 0;
    // The start posts' line and the piece nearest it.
    int startLineIndex = 0;
    D3DXVECTOR3 startLine{0, 0, 0};
    D3DXVECTOR3 startPoint{0, 0, 0};
    int places[3] = {-1, -1, -1};
};
