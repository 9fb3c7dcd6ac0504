#pragma once
#include "game/tiles/tresor.h"
