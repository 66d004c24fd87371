#pragma once
// The error every part of the program throws for a fault the user is to hear of.

#include <stdexcept>

namespace picon {

// An error that ends the running command. what() is the text shown to the user; its first
// line is the system's message, further lines may say where the fault is.
class PiconError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace picon
