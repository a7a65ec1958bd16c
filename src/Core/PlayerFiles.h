#pragma once

#include "Core/StartRefusal.h"

#include <string>
#include <vector>

class PlatFolderLock;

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

// Creates the saves folder, at the end of its links when it is a link, so
// that the lock on it holds before any game has saved: two game folders
// whose saves folders are one through a link then refuse each other. Why
// the game cannot start (none when it can): the saves folder cannot be
// created, is a link to a folder that cannot be created, or is a loop of
// links; every save would fail. Without Data nothing is made.
StartRefusal MakeSavesFolder();

// A folder the player's files resolve to, how a refusal to start names it
// ("with this Data folder"), and whether it is the saves folder.
struct PlayerFileFolder {
    std::string path;
    std::string what;
    bool saves = false;
};

// Every folder the game writes the player's files in, each once, as
// absolute paths with every link followed: the game folder (always first),
// Data, the saves folder, and the folder of each player file that is a
// link to another (config.cfg, Actions.cfg, the scores, a save), also one
// that leads nowhere yet. Two games that share any of them would write over
// each other's files. Folders that do not exist yet are left out: the files
// made there later are made in a folder listed, once MakeSavesFolder has
// made the saves folder.
std::vector<PlayerFileFolder> PlayerFileFolders();

// Takes the folder's lock and holds it while the game runs; the saves
// folder's lock holds the folder every save is written in
// (LockedSavesFolder). Why the game cannot start (none when it can):
// another game holds the folder, or its lock cannot be taken, which
// another game may then be using.
StartRefusal LockPlayerFileFolder(const PlayerFileFolder& folder);

// Why the game cannot start because a folder the player's files are
// written in takes no new file (none when each does): the game folder, the
// saves folder and the folder each player file's links end in. A probe
// file is made and removed in each, so that whatever forbids the writes
// (permissions, a read-only file system, a link loop) is found before the
// player plays, not when the progress is saved.
StartRefusal UnwritablePlayerFileFolder();

// The saves folder every save is written in: the one locked when the game
// started, held open, never another one that Data\Saves\ may name later.
// When Data\Saves\ no longer leads to it (deleted, made again, a backup
// put in its place, a link to another folder), the folder it leads to now,
// made when missing, becomes the saves folder when no other game holds it.
// Null, with why the save cannot be written in `refusal`, when another
// game holds that folder or it cannot be made or locked.
const PlatFolderLock* LockedSavesFolder(std::string& refusal);

// Moves a damaged player file aside without ever replacing an earlier
// damaged copy: as "<path>.damaged", or when that is taken
// "<path>.damaged2", "<path>.damaged3" and so on. The path it was moved to;
// "" when it could not be moved.
std::string MoveAsideAsDamaged(const std::string& path);

// MoveAsideAsDamaged, logged, so that the fresh file written in its place
// loses nothing of it. `kind` names the file in the log line ("save",
// "score table").
void MoveDamagedFileAside(const std::string& path, const char* kind);
