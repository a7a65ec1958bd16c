#pragma once

#include "Core/StringHashMap.h"
#include "Input/ActionBinding.h"
#include "Platform/Win32Types.h"

#include <array>
#include <string>
#include <vector>

// The key bindings of Actions.cfg: which action each key or numeric code
// stands for, the bindings' labels for the Options page, and the file they
// were read from and are written back to.
class ActionTable {
public:
    // One line of a bindings file: "action;label;key;flag".
    struct ActionLine {
        std::string action, label, key;
        bool numeric = false;
        // The line's number in its file, from 1.
        int number = 0;
    };

    // Rebuilds the bindings from the file: 0, or the file reader's negative
    // result, leaving every table as it was. Lines are
    // "action;label;key;flag", the flag "true" for a numeric key code. A
    // file without one line that binds a key (a key name, or a code below
    // 128) is refused with a log line: S_FALSE, every table as it was. Of an
    // action given on several lines only the last counts, as only its
    // record is written back: what loads is what a save writes, and that
    // loads again. A line whose key is no key name or whose code is 128 or
    // more takes its action's key from `defaultsFile` (the last line there
    // that binds the action), with one log line naming the line and the
    // action; without a default the action stays unbound, logged too.
    int LoadActions(const std::string& fileName);
    // Takes the key from the first record (in the map's order) that has it,
    // leaving it "undefined key", and gives it to the first record with the
    // label when it is a key name. Only `actionMap` changes; the flag is not
    // used.
    void SetAction(const std::string& label, const std::string& keyName, bool flag);
    // Writes every name of `actionNames` in order as
    // "action;label;key;flag\r\n", quoting fields that hold ';' or '"'.
    // S_OK, or E_FAIL (logged) with the old file kept whole.
    HRESULT SaveActions(const std::string& fileName) const;
    // SaveActions, then LoadActions of the file once it is written, so that
    // the bindings take effect as written.
    void SaveAndReloadActions(const std::string& fileName);
    // For a player's file that binds no key (empty, zero bytes, another
    // encoding), which would leave a game that cannot be played: loads the
    // default bindings (`defaultsFile`) instead, moves the player's file
    // aside as "<file>.damaged" (numbered after an earlier copy:
    // "<file>.damaged2" and so on) and writes the defaults in its place. A
    // file that cannot be moved aside, or replaced, stays as it was. False
    // (logged) when the defaults cannot be loaded either.
    bool LoadDefaultsInstead(const std::string& fileName);
    // The text SaveActions writes.
    std::string FormatActions() const;
    // True when the bindings differ from what LoadActions last read, so
    // that a file the reader only partly understood is never rewritten
    // from what it kept.
    bool ActionsChanged() const;
    // The key name and the label of the binding of every name of
    // `actionNames`, in order; empty texts for an action without one.
    void ListActions(std::vector<std::string>& keys, std::vector<std::string>& labels) const;

    std::array<ActionBinding, 256> keyBindings;
    std::array<ActionBinding, 128> codeBindings;
    StringHashMap<ActionBinding> actionMap{100};
    std::vector<std::string> actionNames;
    // Set once LoadActions has read a file, so that bindings never read are
    // not written over the player's file.
    bool actionsLoaded = false;
    // The bindings the game ships with; none when empty.
    std::string defaultsFile;

private:
    void AddActionLine(const ActionLine& line);
    // Gives each line that binds no key its action's default key (logged).
    void FallBackToDefaultKeys(const std::string& fileName, std::vector<ActionLine>& lines) const;
    // Moves the file aside as a damaged copy (never over an earlier one)
    // and writes the bindings in its place: the name it was moved to; "",
    // with the file where it was, when either step fails.
    std::string ReplaceFileKeepingItAside(const std::string& fileName) const;

    // FormatActions of the bindings as LoadActions left them.
    std::string loadedActions;
};
