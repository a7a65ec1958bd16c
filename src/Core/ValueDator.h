#pragma once

#include "Core/PDator.h"

#include <limits>
#include <locale>
#include <sstream>
#include <type_traits>

// A dator over one number. Text is parsed by stream extraction (leading
// white space skipped, reading stops at the first character that cannot
// continue the number; no number gives 0) and written by stream insertion
// with the default format. Both use the C locale, whatever the user's. A
// whole number is read as any number is, then truncated toward zero (the
// ends of its range for one beyond them), so that "1e3" reads as 1000.
template <class T>
class ValueDator : public CPDator {
public:
    explicit ValueDator(T* target) : target(target) {}

    void Assign(const std::string& text) override { *target = Parse(text); }
    void Add(const std::string& text) override { *target = Combine(*target, Parse(text), false); }
    void Subtract(const std::string& text) override { *target = Combine(*target, Parse(text), true); }

    std::string ToString() const override {
        std::ostringstream stream;
        stream.imbue(std::locale::classic());
        stream << *target;
        return stream.str();
    }

private:
    static T Parse(const std::string& text) {
        if constexpr (std::is_integral_v<T>) {
            double number = 0;
            if (Extract(text, number) || number != 0)
                return Truncate(number);
        }
        T value{};
        Extract(text, value);
        return value;
    }

    // False when the text starts with no number the type reads (also one
    // whose exponent has no digits, "1e": a whole number then reads as
    // the digits before it).
    template <class U>
    static bool Extract(const std::string& text, U& value) {
        std::istringstream stream(text);
        stream.imbue(std::locale::classic());
        stream >> value;
        return !stream.fail();
    }

    static T Truncate(double number) {
        if (number <= static_cast<double>(std::numeric_limits<T>::min()))
            return std::numeric_limits<T>::min();
        if (number >= static_cast<double>(std::numeric_limits<T>::max()))
            return std::numeric_limits<T>::max();
        return static_cast<T>(number);
    }

    // Integers wrap around instead of overflowing.
    static T Combine(T a, T b, bool subtract) {
        if constexpr (std::is_integral_v<T>) {
            using U = std::make_unsigned_t<T>;
            return static_cast<T>(subtract ? U(a) - U(b) : U(a) + U(b));
        } else {
            return subtract ? a - b : a + b;
        }
    }

    T* target;
};
