#pragma once

#include "game/menus/Shop.hpp"
