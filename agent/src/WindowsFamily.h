#pragma once

#include "shared/WindowsFamily.h"
