#pragma once

#include <string>
#include <vector>

// A call line of the script-function reference, such as
// "GetPosition(object: handle) -> x, y, z: number": the function's name, its
// arguments and its results, each a list of typed slots. An item is
// "name: type", a bare type, or a name that takes the type written after the
// next names ("x, y: number"); "[...]" makes its items optional, "type?"
// allows nil in its place, "type*N" stands for N values, "type..." for any
// number of them and "..." for any further arguments.
struct CallLine {
    enum class Count { One, Optional, Nullable, Any };
    struct Slot {
        std::string type;
        Count count = Count::One;
    };

    std::string name;
    std::vector<Slot> arguments;
    std::vector<Slot> results;
    // Why the text is not a call line; empty when it is one.
    std::string error;

    static CallLine Parse(const std::string& text);

    // Why values of these Lua types (type() of each, in order) are not the
    // results the line gives; empty when they are.
    std::string ResultMismatch(const std::vector<std::string>& luaTypes) const;

    // The slots written as text again, one type each: "number, [boolean]".
    static std::string Written(const std::vector<Slot>& slots);
};
