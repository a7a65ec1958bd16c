#pragma once

#include <string>

// The files the game writes for the player, as engine paths. Besides its log
// these are the only files the game writes: the writers name them from here,
// and the start-up sweep walks the same names, so that no player file is left
// out of it.
inline constexpr const char* kSettingsFile = "config.cfg";
inline constexpr const char* kBindingsFile = "Actions.cfg";
inline constexpr const char* kScoresFile = "Data\\scores.dat";
// Every file in it is a save: the six slots and any name a script saves
// under.
inline constexpr const char* kSavesFolder = "Data\\Saves\\";
// The folder of the scores and saves, which game folders may share (a link).
inline constexpr const char* kPlayerDataFolder = "Data";

// Removes the temporary files that writes of the player's files left behind
// when the game was killed before they finished; those of a game still
// running stay.
void RemoveStalePlayerFileTemporaries();

// Moves a damaged player file aside as "<path>.damaged" (replacing an older
// one), so that the fresh file written in its place loses nothing of it.
// `kind` names the file in the log line ("save", "score table").
void MoveDamagedFileAside(const std::string& path, const char* kind);
