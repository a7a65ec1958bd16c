/*
 * Keeps the scripts' deletion callbacks in a vector. Keep appends one and logs when the count
 * reaches a told count. DeleteAll, which the destructor also runs, calls them in order.
 */
#include "Script/ScriptMadeObjects.h"

#include "Core/Log.h"

namespace {

// kManyObjects, then ten times it, and so on.
bool IsToldCount(std::size_t count) {
    // With 100000 kept, told is 10000 and then 100000, which matches.
    for (std::size_t told = ScriptMadeObjects::kManyObjects; told <= count; told *= 10) {
        if (told == count)
            return true;
    }
    return false;
}

} // namespace

ScriptMadeObjects::~ScriptMadeObjects() {
    DeleteAll();
}

void ScriptMadeObjects::Keep(std::function<void()> deleteObject) {
    deletions.push_back(std::move(deleteObject));
    if (IsToldCount(deletions.size()))
        GetLog().Print(0,
                       "The scripts have made %zu models, clones and pages (LoadRenderObject, Clone, "
                       "CreateInterface): each lives until the game ends\n",
                       deletions.size());
}

void ScriptMadeObjects::DeleteAll() {
    for (const std::function<void()>& deleteObject : deletions)
        deleteObject();
    // Once cleared, a second DeleteAll, such as the destructor's, calls nothing.
    deletions.clear();
}
