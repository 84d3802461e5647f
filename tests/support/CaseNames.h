#pragma once

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>
#include <type_traits>

namespace talvir::test {

// Turns a case's text into a test name: Latin letters and digits stay, Russian letters
// (UTF-8 in the sources, or Windows-1251 bytes) are written in Latin, everything else
// becomes one "_". The result is the same at every test discovery.
std::string caseNameFrom(std::string_view text);

namespace detail {

// Field-by-field reading of a plain case struct, so that a case without a name is named
// after its values.
struct AnyField {
    template <class U> operator U() const;
};

template <class T, class... A> constexpr size_t fieldCount()
{
    if constexpr (sizeof...(A) > 12)
        return 0;
    else if constexpr (requires { T{A{}..., AnyField{}}; })
        return fieldCount<T, A..., AnyField>();
    else
        return sizeof...(A);
}

template <class T> void describeValue(const T& value, std::string& out);

template <class T> void describeFields(const T& c, std::string& out)
{
    auto each = [&out](const auto&... field) { ((describeValue(field, out), out += ' '), ...); };
    constexpr size_t n = fieldCount<T>();
    if constexpr (n == 1) {
        const auto& [a] = c;
        each(a);
    } else if constexpr (n == 2) {
        const auto& [a, b] = c;
        each(a, b);
    } else if constexpr (n == 3) {
        const auto& [a, b, d] = c;
        each(a, b, d);
    } else if constexpr (n == 4) {
        const auto& [a, b, d, e] = c;
        each(a, b, d, e);
    } else if constexpr (n == 5) {
        const auto& [a, b, d, e, f] = c;
        each(a, b, d, e, f);
    } else if constexpr (n == 6) {
        const auto& [a, b, d, e, f, g] = c;
        each(a, b, d, e, f, g);
    } else if constexpr (n == 7) {
        const auto& [a, b, d, e, f, g, h] = c;
        each(a, b, d, e, f, g, h);
    } else if constexpr (n == 8) {
        const auto& [a, b, d, e, f, g, h, i] = c;
        each(a, b, d, e, f, g, h, i);
    } else
        out += ::testing::PrintToString(c);
}

template <class T> void describeValue(const T& value, std::string& out)
{
    if constexpr (std::is_same_v<std::decay_t<T>, const char*> ||
                  std::is_same_v<std::decay_t<T>, char*>)
        value ? describeValue(std::string_view(value), out) : void(out += "none");
    else if constexpr (std::is_convertible_v<const T&, std::string_view>)
        out +=
            std::string_view(value).empty() ? std::string_view("empty") : std::string_view(value);
    else if constexpr (std::is_same_v<T, bool>)
        out += value ? "yes" : "no";
    else if constexpr (std::is_arithmetic_v<T> || std::is_enum_v<T>)
        out += std::to_string(static_cast<long long>(value));
    else if constexpr (requires {
                           value.has_value();
                           *value;
                       })
        value.has_value() ? describeValue(*value, out) : void(out += "none");
    else if constexpr (requires {
                           value.begin();
                           value.end();
                       })
        for (const auto& element : value)
            describeValue(element, out), out += ' ';
    else if constexpr (std::is_aggregate_v<T>)
        describeFields(value, out);
    else
        out += ::testing::PrintToString(value);
}

} // namespace detail

template <class T>
concept NamedCase = requires(const T& c)
{
    std::string_view(c.name);
};

// The name generator of every parametrised suite: a case's own `name` field, else the
// case's values one after another (texts, numbers, yes/no, nested cases). Two cases
// that would get one name (texts that differ only in punctuation) are told apart by their
// place in the list, which is as stable as the list itself.
struct CaseName {
    template <class P> std::string operator()(const ::testing::TestParamInfo<P>& info) const
    {
        std::string name;
        if constexpr (NamedCase<P>)
            name = caseNameFrom(std::string_view(info.param.name));
        else {
            std::string text;
            detail::describeValue(info.param, text);
            name = caseNameFrom(text);
        }
        return unique(std::move(name), info.index);
    }

private:
    // Names are made for one suite's cases in order, starting at index 0.
    static std::string unique(std::string name, size_t index)
    {
        static std::set<std::string> given;
        if (index == 0)
            given.clear();
        if (!given.insert(name).second) {
            name += "_" + std::to_string(index);
            given.insert(name);
        }
        return name;
    }
};

} // namespace talvir::test
