#pragma once
// Exceptions that cross the platform layer. Program handlers throw them;
// the application guard (guard.h) decides what the user sees.

#include <QString>
#include <stdexcept>

namespace platform {

// Any failure with a message for the user.
class Error : public std::runtime_error {
public:
    explicit Error(const QString &message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString &message() const { return message_; }

private:
    QString message_;
};

// Data-set and database failures ("ADOTable2: Dataset not in edit or insert mode").
class DatabaseError : public Error {
public:
    // engineCode: the database engine's own (extended) result code, 0 when
    // the failure is not the engine's.
    explicit DatabaseError(const QString &message, int engineCode = 0)
        : Error(message), engineCode_(engineCode) {}
    int engineCode() const { return engineCode_; }

private:
    int engineCode_;
};

// Text that cannot become a value ("'4,5' is not a valid integer value").
class ConvertError : public Error {
public:
    using Error::Error;
};

// A value read as a type it does not hold (an empty value read as a number).
class VariantError : public Error {
public:
    VariantError() : Error(QStringLiteral("Invalid variant type conversion")) {}
};

// The silent abort: refuses an operation without any message.
class Abort : public std::exception {
public:
    const char *what() const noexcept override { return "Operation aborted"; }
};

} // namespace platform
