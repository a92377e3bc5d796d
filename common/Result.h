// What a call that can fail answers: its value, or one line that says what went wrong.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <variant>

// The reason a call failed, in one line without the program's name; a Result is made from
// it by returning Failure { "..." }.
struct Failure {
    std::string Message;
};

// The value of a call that worked, or the Failure of one that didn't. Test it before taking
// the value: Value() of a failed result is a fault (std::bad_variant_access).
template <typename T> class [[nodiscard]] Result {
public:
    Result(T value)
        : Outcome(std::in_place_index<0>, std::move(value))
    {
    }
    Result(Failure failure)
        : Outcome(std::in_place_index<1>, std::move(failure.Message))
    {
    }

    explicit operator bool() const { return Outcome.index() == 0; }

    T& Value() { return std::get<0>(Outcome); }
    const T& Value() const { return std::get<0>(Outcome); }
    T& operator*() { return Value(); }
    const T& operator*() const { return Value(); }
    T* operator->() { return &Value(); }
    const T* operator->() const { return &Value(); }

    // Why it failed; valid only when it did.
    const std::string& Error() const { return std::get<1>(Outcome); }

private:
    std::variant<T, std::string> Outcome;
};

// A call that has nothing to answer but whether it worked: return {} when it did.
template <> class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Failure failure)
        : Problem(std::move(failure.Message))
    {
    }

    explicit operator bool() const { return !Problem; }

    const std::string& Error() const { return *Problem; }

private:
    std::optional<std::string> Problem;
};
