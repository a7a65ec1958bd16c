#pragma once

#include <cstddef>
#include <functional>
#include <vector>

// The engine objects the scripts made through script functions (models,
// clones, pages, the lens flare), kept as their deletions: each lives until
// the script manager goes, which deletes them in the order made. Nothing
// else bounds how many a script makes, or the engine memory they take, so
// the log tells the count at the 10,000th and at every tenfold after.
class ScriptMadeObjects {
public:
    static constexpr std::size_t kManyObjects = 10000;

    ScriptMadeObjects() = default;
    ~ScriptMadeObjects();
    ScriptMadeObjects(const ScriptMadeObjects&) = delete;
    ScriptMadeObjects& operator=(const ScriptMadeObjects&) = delete;

    void Keep(std::function<void()> deleteObject);
    // Deletes every object kept, in the order made.
    void DeleteAll();

private:
    std::vector<std::function<void()>> deletions;
};
