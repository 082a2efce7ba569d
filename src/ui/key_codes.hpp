// KeyCode, as the screens use it (decoded by the terminal below them).
#pragma once

#include "platform/key_codes.hpp"
