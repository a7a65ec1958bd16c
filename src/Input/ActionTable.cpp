/*
 * Reads and writes key bindings kept as "action;label;key;flag" lines. LoadActions parses the file
 * into numbered ActionLines and refuses it when no action's last line binds a key. It then swaps
 * keys the game does not know for those of defaultsFile, rebuilds the tables through AddActionLine
 * and stores FormatActions of the result in loadedActions, which ActionsChanged compares against.
 * SetAction edits only actionMap. SaveActions writes FormatActions. LoadDefaultsInstead loads
 * defaultsFile and, through ReplaceFileKeepingItAside, moves the player's file aside and writes
 * the defaults in its place.
 */
#include "Input/ActionTable.h"

#include "Core/Log.h"
#include "Core/PFileReader.h"
#include "Core/PFileWriter.h"
#include "Core/PLineReader.h"
#include "Core/PTokenizer.h"
#include "Core/PlayerFiles.h"
#include "Input/FieldQuoting.h"
#include "Input/KeyNames.h"
#include "Platform/FileSystem.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <unordered_map>

namespace {

ActionTable::ActionLine ParseActionLine(const std::string& text) {
    CPTokenizer fields(text, ";", true);
    ActionTable::ActionLine line;
    std::string flag;
    fields.NextToken(line.action);
    fields.NextToken(line.label);
    fields.NextToken(line.key);
    fields.NextToken(flag);
    // Only the exact text "true" marks a numeric code; any other flag text makes the key a name.
    line.numeric = flag == "true";
    return line;
}

// The lines of a bindings file, numbered.
std::vector<ActionTable::ActionLine> ParseActionLines(std::string_view text) {
    std::vector<ActionTable::ActionLine> parsed;
    CPLineReader lines(text);
    std::string line;
    while (lines.ReadLine(line)) {
        parsed.push_back(ParseActionLine(line));
        // The number is read after the line, so it is that line's own number from the reader.
        parsed.back().number = lines.LineNumber();
    }
    return parsed;
}

bool BindsAKey(const ActionTable::ActionLine& line) {
    if (!line.numeric)
        return FindKeyName(line.key) >= 0;
    // A numeric key counts only below the 128 entries of codeBindings: "5" binds a key, "130" does
    // not, and a negative result does not either.
    const int code = LeadingInteger(line.key);
    return code >= 0 && code < static_cast<int>(std::tuple_size_v<decltype(ActionTable::codeBindings)>);
}

// Whether the bindings written back from these lines bind a key: the writer
// writes each action's record, which its last line made, so an earlier line
// of an action given again binds a key that the next save drops.
bool KeepsAKeyWhenWritten(const std::vector<ActionTable::ActionLine>& lines) {
    std::unordered_map<std::string_view, const ActionTable::ActionLine*> last;
    for (const ActionTable::ActionLine& line : lines)
        last[line.action] = &line;
    return std::any_of(last.begin(), last.end(), [](const auto& entry) { return BindsAKey(*entry.second); });
}

// The key each action of the file binds, by its last line that binds one;
// nothing when the file cannot be read.
std::unordered_map<std::string, ActionTable::ActionLine> KeysOfFile(const std::string& fileName) {
    std::unordered_map<std::string, ActionTable::ActionLine> keys;
    CPFileReader reader(fileName, false);
    // An empty name or a read failure gives an empty map, so every lookup misses.
    if (fileName.empty() || FAILED(reader.Load()))
        return keys;
    for (ActionTable::ActionLine& line : ParseActionLines(reader.GetText())) {
        // Lines that bind nothing are skipped, so a default is always a usable key, and a later
        // binding line replaces an earlier one.
        if (BindsAKey(line))
            keys[line.action] = std::move(line);
    }
    return keys;
}

std::string KeyText(const ActionTable::ActionLine& line) {
    // Log text: a numeric line with key 200 reads "code 200", and a name reads key "name".
    return line.numeric ? "code " + line.key : "key \"" + line.key + "\"";
}

} // namespace

int ActionTable::LoadActions(const std::string& fileName) {
    CPFileReader reader(fileName, false);
    const HRESULT result = reader.Load();
    // The reader's negative HRESULT is returned as it is, before any table is touched.
    if (FAILED(result))
        return result;
    std::vector<ActionLine> parsed = ParseActionLines(reader.GetText());
    // The check runs on the lines as read, before defaults are substituted, so a file that would
    // bind keys only through defaults is still refused.
    if (!KeepsAKeyWhenWritten(parsed)) {
        GetLog().Print(0,
                       "%s holds no line that binds a key (of an action given on several lines, the last): "
                       "the key bindings are kept as they were\n",
                       fileName.c_str());
        return S_FALSE;
    }
    // This edits only the parsed copy, so it must come before the tables are cleared and filled
    // from it.
    FallBackToDefaultKeys(fileName, parsed);
    // codeBindings is not reset here; AddActionLine overwrites each entry that a numeric line
    // names.
    keyBindings.fill(ActionBinding());
    actionMap.Clear();
    actionNames.clear();
    for (const ActionLine& parsedLine : parsed)
        AddActionLine(parsedLine);
    actionsLoaded = true;
    // This snapshot is what ActionsChanged compares the current bindings against.
    loadedActions = FormatActions();
    return 0;
}

void ActionTable::FallBackToDefaultKeys(const std::string& fileName, std::vector<ActionLine>& lines) const {
    // The defaults file is read only when the first line without a key turns up, and at most once
    // per call.
    std::optional<std::unordered_map<std::string, ActionLine>> defaults;
    for (ActionLine& line : lines) {
        if (BindsAKey(line))
            continue;
        if (!defaults)
            defaults = KeysOfFile(defaultsFile);
        const auto found = defaults->find(line.action);
        if (found == defaults->end()) {
            GetLog().Print(0,
                           "%s line %d: the action %s is bound to the %s, which the game does not know, and "
                           "has no default key: it is not bound\n",
                           fileName.c_str(), line.number, line.action.c_str(), KeyText(line).c_str());
            continue;
        }
        GetLog().Print(0,
                       "%s line %d: the action %s is bound to the %s, which the game does not know: it uses "
                       "its default %s\n",
                       fileName.c_str(), line.number, line.action.c_str(), KeyText(line).c_str(),
                       KeyText(found->second).c_str());
        // Only the key and its numeric flag are taken from the default; the line keeps its own
        // action and label.
        line.key = found->second.key;
        line.numeric = found->second.numeric;
    }
}

void ActionTable::AddActionLine(const ActionLine& line) {
    // A code beyond the table's records or a name that is no key binds
    // nothing.
    if (BindsAKey(line) && line.numeric) {
        // BindsAKey has already held the code below 128, so it indexes codeBindings and fits the
        // uint8_t.
        const int code = LeadingInteger(line.key);
        ActionBinding& binding = codeBindings[code];
        binding = ActionBinding();
        binding.code = static_cast<uint8_t>(code);
        binding.text = line.action;
        binding.bound = binding.numeric = true;
    } else if (BindsAKey(line)) {
        ActionBinding binding;
        binding.Assign(line.key, line.action);
        // Indexed by the code that Assign set from the key name.
        keyBindings[binding.code] = binding;
    }
    // Every line gets an actionMap record, whether or not it binds a key. A repeated action
    // replaces the record but is pushed into actionNames again, so FormatActions writes the last
    // record once for each of that action's lines.
    actionMap[line.action] = ActionBinding(line.key, line.label, line.numeric);
    actionNames.push_back(line.action);
}

void ActionTable::SetAction(const std::string& label, const std::string& keyName, bool) {
    // Walks actionMap in its own order and fetches a mutable pointer through Find for the first
    // record that matches, since ForEach hands out const records.
    const auto firstWhere = [this](auto matches) {
        ActionBinding* first = nullptr;
        actionMap.ForEach([&](const std::string& name, const ActionBinding& record) {
            if (!first && matches(record))
                first = actionMap.Find(name);
        });
        return first;
    };
    // Only the first holder of the key loses it; it is left with g_KeyNames[0] and code 0.
    if (ActionBinding* holder = firstWhere([&](const ActionBinding& r) { return r.keyName == keyName; })) {
        holder->code = 0;
        holder->keyName = g_KeyNames[0];
        holder->bound = true;
        holder->numeric = false;
    }
    ActionBinding* taker = firstWhere([&](const ActionBinding& r) { return r.text == label; });
    const int code = FindKeyName(keyName);
    // For an unknown key name, the old holder has still lost the key and no record gains it.
    if (taker && code >= 0) {
        taker->keyName = keyName;
        taker->code = static_cast<uint8_t>(code);
    }
}

std::string ActionTable::FormatActions() const {
    std::string text;
    for (const std::string& name : actionNames) {
        const ActionBinding* found = actionMap.Find(name);
        // A name with no record is written from a default ActionBinding.
        const ActionBinding record = found ? *found : ActionBinding();
        const std::string key =
            record.numeric ? std::to_string(record.code) : QuoteLineField(record.keyName, ';');
        text += QuoteLineField(name, ';') + ";" + QuoteLineField(record.text, ';') + ";" + key + ";" +
                (record.numeric ? "true" : "false") + "\r\n";
    }
    return text;
}

bool ActionTable::ActionsChanged() const {
    return FormatActions() != loadedActions;
}

HRESULT ActionTable::SaveActions(const std::string& fileName) const {
    const std::string text = FormatActions();
    CPFileWriter writer(fileName, false);
    writer.Write(text.data(), static_cast<int>(text.size()));
    return writer.Save();
}

void ActionTable::SaveAndReloadActions(const std::string& fileName) {
    // The file is reloaded only once it is written, so a failed write leaves the tables as they
    // were.
    if (SUCCEEDED(SaveActions(fileName)))
        LoadActions(fileName);
}

bool ActionTable::LoadDefaultsInstead(const std::string& fileName) {
    // Any result other than 0, S_FALSE included, counts as failure, and LoadActions has then left
    // the tables as they were.
    if (LoadActions(defaultsFile) != 0) {
        GetLog().Print(
            0, "%s binds no key, and the default bindings %s cannot be read: the game has no key bindings\n",
            fileName.c_str(), defaultsFile.c_str());
        return false;
    }
    // The defaults are now the loaded tables, so they are what SaveActions writes in the file's
    // place.
    const std::string aside = ReplaceFileKeepingItAside(fileName);
    if (!aside.empty())
        GetLog().Print(0,
                       "%s binds no key: the game uses the default bindings, written in its place; the file "
                       "was moved aside as %s\n",
                       fileName.c_str(), aside.c_str());
    else
        GetLog().Print(0,
                       "%s binds no key: the game uses the default bindings; the file could not be replaced "
                       "and is left as it is\n",
                       fileName.c_str());
    return true;
}

std::string ActionTable::ReplaceFileKeepingItAside(const std::string& fileName) const {
    const std::string aside = MoveAsideAsDamaged(fileName);
    // When the move fails, nothing is written and "" comes back; when the write succeeds, the name
    // the file was moved to comes back.
    if (aside.empty() || SUCCEEDED(SaveActions(fileName)))
        return aside;
    // The write failed, so the file is moved back to its own name.
    PlatMoveFile(aside, fileName);
    return {};
}

void ActionTable::ListActions(std::vector<std::string>& keys, std::vector<std::string>& labels) const {
    for (const std::string& name : actionNames) {
        const ActionBinding* binding = actionMap.Find(name);
        // The results are appended, not cleared, as two parallel entries for each name.
        keys.push_back(binding ? binding->keyName : std::string());
        labels.push_back(binding ? binding->text : std::string());
    }
}
