#pragma once

#include <exception>

// Ends the running operation and unwinds to the event loop, which discards
// it without a word. Thrown after the user was already told what happened.
class AbortoSilencioso : public std::exception {
public:
    const char* what() const noexcept override { return "operação interrompida"; }
};
