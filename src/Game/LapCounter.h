#pragma once

#include "Core/PRefPtr.h"
#include "Game/RacePath.h"
#include "Game/RaceStandings.h"
#include "Platform/D3DX9Math.h"

#include <list>
#include <vector>

class CPLine;
class CPPlayer;
class CPSpline;

// Where every car is along the racing line and how its laps go: the pieces
// of the racing line in driving order, the nearest piece of each car, its
// distance from the start line and lap completion there. It writes what it
// finds into the race's standings.
class LapCounter {
public:
    // Computer cars whose laps are counted: the first five of the level.
    static constexpr int kCountedCars = RaceStandings::kCountedCars;

    // The start posts' line (its direction) and the point it runs through.
    void SetStartLine(const D3DXVECTOR3& line, const D3DXVECTOR3& point);
    // Rebuilds the racing line from the centre line in driving order, then
    // Restart.
    void Reset(const CPSpline* centre, bool reverse, const CPPlayer* target,
               const std::list<CPRefPtr<CPPlayer>>& cars, RaceStandings& standings);
    // Takes the racing line's pieces in driving order.
    void SetPath(std::vector<CPLine*> inOrder);
    // No progress yet: finds the piece of the player (`target`, may be null),
    // of the start line and of the first five computer cars, and tells the
    // standings how far each stands from the start line.
    void Restart(const CPPlayer* target, const std::list<CPRefPtr<CPPlayer>>& cars, RaceStandings& standings);
    // Forgets the racing line and the cars' pieces; the lap clocks stop.
    void Clear();

    // Progress along the racing line, laps and finishing places of the
    // player and of the first five computer cars, into the standings.
    void Update(const CPPlayer* target, const std::list<CPRefPtr<CPPlayer>>& cars, RaceStandings& standings);
    // Update, then the lap clocks while they run.
    void UpdateTiming(const CPPlayer* target, const std::list<CPRefPtr<CPPlayer>>& cars,
                      RaceStandings& standings);

    // The lap clocks run once the race is under way.
    void SetLapTiming(bool on) { lapTiming = on; }
    bool IsLapTiming() const { return lapTiming; }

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
    // The pieces between two pieces the short way round the ring, signed:
    // the distance a move between them covers.
    int RingStep(int from, int to) const;
    // How far past the centre of the piece the point lies along the racing
    // line, in world units, negative behind it: at most half the way to the
    // next centre ahead or to the one behind.
    float PastCentre(int index, const D3DXVECTOR3& point) const;
    // The car's distance from the start line in world units along the
    // racing line: the line over the pieces it has come (`travel`, from the
    // start line's piece) to the piece `index`, and how far past that
    // piece's centre it is.
    float Distance(int travel, int index, const CPPlayer& car) const;
    void UpdatePlayerLaps(const CPPlayer& target, RaceStandings& standings);
    void CompletePlayerLap(RaceStandings& standings);
    void UpdateCarLaps(int slot, int index, const CPPlayer& car, RaceStandings& standings);

    RacePath pathLines;
    // Each car's piece of the racing line, its progress along the ring in
    // the lap under way and the pieces it has come from the start line.
    std::vector<int> carLine = std::vector<int>(20, 0);
    std::vector<int> carProgress = std::vector<int>(20, 0);
    std::vector<int> carTravel = std::vector<int>(20, 0);
    bool lapTiming = false;
    int playerLineIndex = 0;
    int playerProgress = 0;
    int playerTravel = 0;
    // The start posts' line and the piece nearest it.
    int startLineIndex = 0;
    D3DXVECTOR3 startLine{0, 0, 0};
    D3DXVECTOR3 startPoint{0, 0, 0};
};
