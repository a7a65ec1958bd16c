#include "Input/NActionTable.h"

#include "Core/Log.h"
#include "Core/PFileReader.h"
#include "Core/PFileWriter.h"
#include "Core/PLineReader.h"
#include "Core/PTokenizer.h"
#include "Input/FieldQuoting.h"
#include "Input/KeyNames.h"
#include "Platform/FileSystem.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>

namespace {

CNActionTable::ActionLine ParseActionLine(const std::string& text) {
    CPTokenizer fields(text, ";", true);
    CNActionTable::ActionLine line;
    std::string flag;
    fields.NextToken(line.action);
    fields.NextToken(line.label);
    fields.NextToken(line.key);
    fields.NextToken(flag);
    // Any flag other than the exact text "true" makes the key a key name.
    line.numeric = flag == "true";
    return line;
}

bool BindsAKey(const CNActionTable::ActionLine& line) {
    if (!line.numeric)
        return FindKeyName(line.key) >= 0;
    // Example: "7" binds code 7, while "128" and negative codes bind nothing.
    const int code = LeadingInteger(line.key);
    return code >= 0 && code < static_cast<int>(std::tuple_size_v<decltype(CNActionTable::codeBindings)>);
}

// Whether the bindings written back from these lines bind a key: the writer
// writes each action's record, which its last line made, so an earlier line
// of an action given again binds a key that the next save drops.
bool KeepsAKeyWhenWritten(const std::vector<CNActionTable::ActionLine>& lines) {
    // The views point into `lines`, which outlives the map. Each action keeps only its last line,
    // since only that record is written back.
    std::unordered_map<std::string_view, const CNActionTable::ActionLine*> last;
    for (const CNActionTable::ActionLine& line : lines)
        last[line.action] = &line;
    return std::any_of(last.begin(), last.end(), [](const auto& entry) { return BindsAKey(*entry.second); });
}

} // namespace

int CNActionTable::LoadActions(const std::string& fileName) {
    CPFileReader reader(fileName, false);
    const HRESULT result = reader.Load();
    // The reader's failure is returned with every table untouched.
    if (FAILED(result))
        return result;
    std::vector<ActionLine> parsed;
    CPLineReader lines(reader.GetText());
    std::string line;
    while (lines.ReadLine(line))
        parsed.push_back(ParseActionLine(line));
    // A file that binds no key is left unloaded, with the tables as they were.
    if (!KeepsAKeyWhenWritten(parsed)) {
        GetLog().Print(0,
                       "%s holds no line that binds a key (of an action given on several lines, the last): "
                       "the key bindings are kept as they were\n",
                       fileName.c_str());
        return S_FALSE;
    }
    // codeBindings is not reset here; numeric lines reset their own entries in AddActionLine.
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

void CNActionTable::AddActionLine(const ActionLine& line) {
    // A code beyond the table's records or a name that is no key binds
    // nothing.
    if (BindsAKey(line) && line.numeric) {
        // The code was checked below 128 by BindsAKey, so the index and the uint8_t cast stay in
        // range.
        const int code = LeadingInteger(line.key);
        ActionBinding& binding = codeBindings[code];
        binding = ActionBinding();
        binding.code = static_cast<uint8_t>(code);
        binding.text = line.action;
        binding.bound = binding.numeric = true;
    } else if (BindsAKey(line)) {
        ActionBinding binding;
        binding.Assign(line.key, line.action);
        keyBindings[binding.code] = binding;
    }
    // Every line, binding or not, sets its action's record. A repeated action replaces the record
    // and adds another actionNames entry.
    actionMap[line.action] = ActionBinding(line.key, line.label, line.numeric);
    actionNames.push_back(line.action);
}

void CNActionTable::SetAction(const std::string& label, const std::string& keyName, bool) {
    // Returns a mutable pointer, fetched by name, to the first record in actionMap's own order
    // that matches; ForEach gives only const records.
    const auto firstWhere = [this](auto matches) {
        ActionBinding* first = nullptr;
        actionMap.ForEach([&](const std::string& name, const ActionBinding& record) {
            if (!first && matches(record))
                first = actionMap.Find(name);
        });
        return first;
    };
    // The first record holding the key is reset to g_KeyNames[0] with code 0.
    if (ActionBinding* holder = firstWhere([&](const ActionBinding& r) { return r.keyName == keyName; })) {
        holder->code = 0;
        holder->keyName = g_KeyNames[0];
        holder->bound = true;
        holder->numeric = false;
    }
    ActionBinding* taker = firstWhere([&](const ActionBinding& r) { return r.text == label; });
    const int code = FindKeyName(keyName);
    // For a key name FindKeyName does not know, the key is still taken from its holder and given
    // to nobody.
    if (taker && code >= 0) {
        taker->keyName = keyName;
        taker->code = static_cast<uint8_t>(code);
    }
}

std::string CNActionTable::FormatActions() const {
    std::string text;
    for (const std::string& name : actionNames) {
        const ActionBinding* found = actionMap.Find(name);
        const ActionBinding record = found ? *found : ActionBinding();
        // Numeric records write their code as a number, and others write their key name quoted so
        // that it reads back whole.
        const std::string key =
            record.numeric ? std::to_string(record.code) : QuoteLineField(record.keyName, ';');
        text += QuoteLineField(name, ';') + ";" + QuoteLineField(record.text, ';') + ";" + key + ";" +
                (record.numeric ? "true" : "false") + "\r\n";
    }
    return text;
}

bool CNActionTable::ActionsChanged() const {
    // The comparison is between formatted texts, so records that do not reach the file do not
    // count.
    return FormatActions() != loadedActions;
}

HRESULT CNActionTable::SaveActions(const std::string& fileName) const {
    const std::string text = FormatActions();
    CPFileWriter writer(fileName, false);
    writer.Write(text.data(), static_cast<int>(text.size()));
    return writer.Save();
}

void CNActionTable::SaveAndReloadActions(const std::string& fileName) {
    // The file is loaded again only after a successful write.
    if (SUCCEEDED(SaveActions(fileName)))
        LoadActions(fileName);
}

bool CNActionTable::LoadDefaultsInstead(const std::string& fileName, const std::string& defaultsFile) {
    // S_FALSE, a defaults file that binds no key, counts as failure just as a read error does.
    if (LoadActions(defaultsFile) != 0) {
        GetLog().Print(
            0, "%s binds no key, and the default bindings %s cannot be read: the game has no key bindings\n",
            fileName.c_str(), defaultsFile.c_str());
        return false;
    }
    // A fixed name, so an earlier damaged copy is moved onto, if PlatMoveFile allows it.
    const std::string aside = fileName + ".damaged";
    if (ReplaceFileKeepingItAside(fileName, aside))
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

bool CNActionTable::ReplaceFileKeepingItAside(const std::string& fileName, const std::string& aside) const {
    // The file is written only once it has been moved aside.
    if (!PlatMoveFile(fileName, aside))
        return false;
    if (SUCCEEDED(SaveActions(fileName)))
        return true;
    // The write failed, so the file goes back to its own name.
    PlatMoveFile(aside, fileName);
    return false;
}

void CNActionTable::ListActions(std::vector<std::string>& keys, std::vector<std::string>& labels) const {
    for (const std::string& name : actionNames) {
        const ActionBinding* binding = actionMap.Find(name);
        // Results are appended, one key and one label for each name, with no clearing first.
        keys.push_back(binding ? binding->keyName : std::string());
        labels.push_back(binding ? binding->text : std::string());
    }
}
