#pragma once
#include "game/tiles/key.h"
