/*
 * Parses a call line written as Name(arguments) -> results into a name and two lists of typed
 * slots, and checks a call's Lua result types against the result slots. Items splits a list at the
 * commas outside brackets. AddSlots turns each item into slots; it recurses into a bracketed group
 * to make its slots optional, and gives a bare name the type of the next typed item. Matches
 * decides whether a written type accepts a Lua type name. ResultMismatch walks the result slots in
 * order over the given types, and Written turns slots back into text.
 */
#include "CallLine.h"

#include <regex>
#include <set>

namespace {

using Slot = CallLine::Slot;
using Count = CallLine::Count;

// A type with '!' accepts the same Lua type as the plain one; the four handle kinds all accept
// userdata.
const std::set<std::string> kTypes = {"number", "number!", "string", "string!", "boolean", "table",
                                      "handle", "vehicle", "page",   "script",  "any"};

// The items of a list split at the commas outside brackets.
std::vector<std::string> Items(const std::string& list) {
    std::vector<std::string> items;
    std::string item;
    int depth = 0;
    for (char c : list) {
        // Depth keeps commas inside brackets in their item, so "a, [b, c]" splits into "a" and
        // "[b, c]".
        depth += c == '[' ? 1 : c == ']' ? -1 : 0;
        if (c == ',' && depth == 0) {
            items.push_back(item);
            item.clear();
        } else {
            item += c;
        }
    }
    // The last item is added after the loop, so a list without commas gives one item, and an empty
    // list gives one empty item.
    items.push_back(item);
    for (std::string& each : items)
        each = std::regex_replace(each, std::regex(R"(^\s+|\s+$)"), "");
    return items;
}

// The slots of a list (of a bracket's contents, all optional), appended;
// false, with the reason, for an item that is no type.
bool AddSlots(const std::string& list, bool optional, std::vector<Slot>& slots, std::string& error) {
    // Group 1 is an optional name, group 2 the type with an optional '!', group 3 a suffix of '?',
    // '...' or '*N', and group 4 the N. So "n: number*2" gives two number slots.
    static const std::regex typed(R"((?:(\w+): )?(\w+!?)(\?|\.\.\.|\*(\d+))?)");
    std::vector<std::size_t> untyped;
    for (const std::string& item : Items(list)) {
        std::smatch parts;
        // A bare "..." stands for any number of values of any type.
        if (item == "...") {
            slots.push_back({"any", Count::Any});
        } else if (item.starts_with('[') && item.ends_with(']')) {
            // A bracketed item recurses with optional set, so its slots become Optional unless
            // their own suffix makes them Nullable or Any.
            if (!AddSlots(item.substr(1, item.size() - 2), true, slots, error))
                return false;
        } else if (!std::regex_match(item, parts, typed)) {
            error = "\"" + item + "\" is neither a type nor \"name: type\"";
            return false;
        } else if (!parts[1].matched && !kTypes.contains(parts[2]) && !parts[3].matched) {
            untyped.push_back(slots.size());
            slots.push_back({"", optional ? Count::Optional : Count::One});
        } else if (!kTypes.contains(parts[2])) {
            error = "\"" + parts[2].str() + "\" in \"" + item + "\" is not a type";
            return false;
        } else {
            const std::string suffix = parts[3];
            const Count count = suffix == "?"     ? Count::Nullable
                                : suffix == "..." ? Count::Any
                                : optional        ? Count::Optional
                                                  : Count::One;
            const int copies = parts[4].matched ? std::stoi(parts[4]) : 1;
            // Waiting names take this item's type but keep the count they were given, so in "a,
            // b?" with b of type number, a stays One.
            for (std::size_t k : untyped)
                slots[k].type = parts[2];
            untyped.clear();
            for (int k = 0; k < copies; ++k)
                slots.push_back({parts[2], count});
        }
    }
    // A name left waiting at the end of the list, or at the end of a bracket, has no type to take.
    if (!untyped.empty()) {
        error = "\"" + list + "\" ends in a name without a type";
        return false;
    }
    return true;
}

bool Matches(const std::string& type, const std::string& luaType) {
    static const std::set<std::string> handles = {"handle", "vehicle", "page", "script"};
    if (type == "any")
        return true;
    if (handles.contains(type))
        return luaType == "userdata";
    // The '!' is stripped, so "number!" accepts "number".
    return luaType == (type.ends_with('!') ? type.substr(0, type.size() - 1) : type);
}

} // namespace

CallLine CallLine::Parse(const std::string& text) {
    // The greedy .* takes everything up to the last ')' before an optional " -> " arrow.
    static const std::regex shape(R"((\w+)\((.*)\)(?: -> (.+))?)");
    CallLine line;
    std::smatch parts;
    if (!std::regex_match(text, parts, shape)) {
        line.error = "a call line is written \"Name(arguments) -> results\" (no arrow without results)";
        return line;
    }
    line.name = parts[1];
    const std::string arguments = parts[2];
    // An empty argument list is skipped, because Items would give one empty item that the type
    // pattern rejects.
    if (!arguments.empty() && !AddSlots(arguments, false, line.arguments, line.error))
        return line;
    if (parts[3].matched)
        AddSlots(parts[3], false, line.results, line.error);
    return line;
}

// Returns "" when the types fit. Any slots take matching types greedily, possibly none. An absent
// value is allowed only for a slot that isn't One, but a present value must fit. With results
// "number, [string]", {"number", "boolean"} gives "result 2 is boolean, not string".
std::string CallLine::ResultMismatch(const std::vector<std::string>& luaTypes) const {
    std::size_t next = 0;
    for (const Slot& slot : results) {
        const bool present = next < luaTypes.size();
        if (slot.count == Count::Any) {
            while (next < luaTypes.size() && Matches(slot.type, luaTypes[next]))
                ++next;
        } else if (present && (Matches(slot.type, luaTypes[next]) ||
                               (slot.count == Count::Nullable && luaTypes[next] == "nil"))) {
            ++next;
        } else if (slot.count == Count::One || present) {
            return "result " + std::to_string(next + 1) + " is " + (present ? luaTypes[next] : "missing") +
                   ", not " + slot.type;
        }
    }
    // Types left over after the last slot are reported from the first unused one: {"number",
    // "nil"} against "number" gives "1 more results than written, from a nil".
    if (next < luaTypes.size())
        return std::to_string(luaTypes.size() - next) + " more results than written, from a " +
               luaTypes[next];
    return "";
}

// Names are not kept: an Optional slot is put in brackets, Nullable gets '?' and Any gets '...'.
// Copies from '*N' are written out one by one, so "number*2" comes back as "number, number".
std::string CallLine::Written(const std::vector<Slot>& slots) {
    std::string text;
    for (const Slot& slot : slots) {
        const std::string type =
            slot.type + (slot.count == Count::Nullable ? "?" : "") + (slot.count == Count::Any ? "..." : "");
        text += (text.empty() ? "" : ", ") + (slot.count == Count::Optional ? "[" + type + "]" : type);
    }
    return text;
}
