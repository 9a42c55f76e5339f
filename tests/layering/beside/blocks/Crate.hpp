#pragma once

#include "game/platforms/Lift.hpp"
