// Per-character generators that exist only as named slots: the game generates every character's groups with
// GenChar1.
#pragma once

#include "game/BaseLogGenerator.h"

#include <stdexcept>

namespace grove {

class UnimplementedLogGenerator : public BaseLogGenerator {
public:
    static constexpr const char* kNotImplementedMessage = "Log generator not implemented";

protected:
    void reset() override {}
    LogGroup generate(int /*multiplier*/) override { throw std::logic_error(kNotImplementedMessage); }
};

class GenChar2 : public UnimplementedLogGenerator {};
class GenChar3 : public UnimplementedLogGenerator {};
class GenChar4 : public UnimplementedLogGenerator {};
class GenChar5 : public UnimplementedLogGenerator {};
class GenChar6 : public UnimplementedLogGenerator {};

} // namespace grove
