/*
 * Reads the script list, loads each listed CPLuaScript and indexes it by lower-cased name and by
 * each category word, while the scripts vector owns them. Commands reach scripts through
 * SendCommandByName, SendCommandByCategory or SendCommandByObject. Each splits the parameters into
 * the shared message member, queues it through Queue, which reports to the optional observer, and
 * then lets message shrink. The free functions go through g_ScriptManager, which the constructor
 * sets and the destructor clears, so they do nothing while no manager exists.
 */
#include "Script/PScriptManager.h"

#include "Core/Log.h"
#include "Core/PFileReader.h"
#include "Core/PLineReader.h"
#include "Core/PTokenizer.h"
#include "Core/StringFunctions.h"

CPScriptManager* g_ScriptManager = nullptr;

namespace {

// An unknown or missing keyword gives category 0. The keyword is compared as read, not trimmed or
// lower-cased, so "T_SYSTEM" also gives 0.
int CategoryOfKeyword(const std::string& keyword) {
    if (keyword == "t_system")
        return TASK_SYSTEM;
    if (keyword == "t_level")
        return TASK_LEVEL;
    if (keyword == "t_interface")
        return TASK_INTERFACE;
    return 0;
}

// The next field of the line, trimmed and lower-cased.
bool NextWord(CPTokenizer& fields, std::string& word) {
    if (!fields.NextToken(word))
        return false;
    TrimString(word);
    ToLowerString(word);
    return true;
}

} // namespace

CPScriptManager::CPScriptManager() {
    // The last manager constructed wins; a later one replaces this pointer.
    g_ScriptManager = this;
}

CPScriptManager::~CPScriptManager() {
    // Models the scripts made are deleted before any script is told to release or is destroyed.
    models.DeleteAll();
    scriptsByName.ForEach(
        [](const std::string&, const CPRefPtr<CPLuaScript>& script) { script->SendReleaseAll(); });
    scriptsByCategory.Clear();
    scriptsByName.Clear();
    scripts.clear();
    // Cleared only while it still points here, so a newer manager stays registered.
    if (g_ScriptManager == this)
        g_ScriptManager = nullptr;
}

bool CPScriptManager::LoadScripts() {
    CPFileReader reader("Data\\Scripts\\list.dat", false);
    if (FAILED(reader.Load())) {
        GetLog().Print(0, "Data\\Scripts\\list.dat could not be read\n");
        return false;
    }
    CPLineReader lines(reader.GetText());
    std::string line;
    // Loading stops at the first script that fails, and the scripts loaded before it stay.
    while (lines.ReadLine(line)) {
        if (!LoadScript(line))
            return false;
    }
    return true;
}

bool CPScriptManager::LoadScript(const std::string& line) {
    CPTokenizer fields(line, " ", true);
    std::string name, keyword;
    NextWord(fields, name);
    fields.NextToken(keyword);
    if (scriptsByName.Find(name)) {
        GetLog().Print(0, "Data\\Scripts\\list.dat names the script %s again; only the first is loaded\n",
                       name.c_str());
        return true;
    }
    auto script = std::make_unique<CPLuaScript>();
    script->category = CategoryOfKeyword(keyword);
    // On failure the unique_ptr deletes the script, and nothing has been registered under its name
    // or categories yet.
    if (script->Load(name) < 0) {
        GetLog().Print(0, "Script %s could not be read; the scripts listed after it are not loaded\n",
                       name.c_str());
        return false;
    }
    // The maps hold the script while the scripts vector owns it; get() stays valid after the move
    // below.
    scriptsByName[name] = script.get();
    std::string category;
    // Every field after the keyword is a category. A category listed twice on the line gets the
    // script twice, and each command sent to it twice.
    while (NextWord(fields, category))
        scriptsByCategory[category].push_back(script.get());
    scripts.push_back(std::move(script));
    return true;
}

CPRefPtr<CPLuaScript> CPScriptManager::GetScript(const std::string& name) const {
    const CPRefPtr<CPLuaScript>* found = scriptsByName.Find(name);
    // The lookup is exact and names were lower-cased at load, so a mixed-case name finds nothing.
    return found ? *found : CPRefPtr<CPLuaScript>();
}

void CPScriptManager::SendCommandByName(std::string_view name, std::string_view command,
                                        const std::string& params) {
    if (const CPRefPtr<CPLuaScript>* script = scriptsByName.Find(name))
        Deliver(**script, command, params);
    else
        Undelivered(name, command, params);
}

void CPScriptManager::SendCommandByCategory(std::string_view category, std::string_view command,
                                            const std::string& params) {
    const std::vector<CPRefPtr<CPLuaScript>>* members = scriptsByCategory.Find(category);
    if (!members || members->empty()) {
        // Checked here so that the "category:" text is built only when someone listens.
        if (commandObserver)
            Undelivered("category:" + std::string(category), command, params);
        return;
    }
    // The parameters are split once for the whole category, and the same message is queued to each
    // member.
    message.Assign(command, params);
    for (const CPRefPtr<CPLuaScript>& script : *members)
        Queue(*script, message, params);
    message.ReleaseIfLarge();
}

void CPScriptManager::SendCommandByObject(CPLuaScript* script, std::string_view command,
                                          const std::string& params) {
    if (script)
        Deliver(*script, command, params);
}

void CPScriptManager::Deliver(CPLuaScript& script, std::string_view command, const std::string& params) {
    message.Assign(command, params);
    Queue(script, message, params);
    message.ReleaseIfLarge();
}

void CPScriptManager::Queue(CPLuaScript& script, const ScriptCommand& command, const std::string& params) {
    // Receive's result reaches only the observer; a refused command is otherwise dropped without a
    // trace.
    const bool queued = script.Receive(command);
    if (commandObserver)
        commandObserver(script.GetName(), command.name, params, queued);
}

void CPScriptManager::Undelivered(std::string_view target, std::string_view command,
                                  const std::string& params) {
    if (commandObserver)
        commandObserver(std::string(target), std::string(command), params, false);
}

void SendScriptCommand(std::string_view name, std::string_view command, const std::string& params) {
    if (g_ScriptManager)
        g_ScriptManager->SendCommandByName(name, command, params);
}

void SendCategoryCommand(std::string_view category, std::string_view command, const std::string& params) {
    if (g_ScriptManager)
        g_ScriptManager->SendCommandByCategory(category, command, params);
}
