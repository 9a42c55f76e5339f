#pragma once

#include "game/rules/Reach.hpp"
