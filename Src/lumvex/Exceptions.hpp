// Exceptions.hpp: the framework's exception classes.
#pragma once

#include <stdexcept>
#include <string>

namespace lumvex {

// The framework's runtime error; the message is complete English text.
class LumvexException : public std::runtime_error {
public:
    explicit LumvexException(const char* message) : std::runtime_error(message) {}
    explicit LumvexException(const std::string& message) : std::runtime_error(message) {}
};

// A file that could not be opened; the path is part of the message only.
class FileNotFoundException : public LumvexException {
public:
    explicit FileNotFoundException(const std::string& path)
        : LumvexException("File not found: " + path) {}
};

// An operation the framework declares but does not provide.
class NotImplementedException : public std::logic_error {
public:
    explicit NotImplementedException(const char* operationName)
        : std::logic_error(std::string("Method not implemented: ") + operationName) {}
};

} // namespace lumvex
