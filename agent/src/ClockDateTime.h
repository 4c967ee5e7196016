#pragma once

#include "shared/ClockDateTime.h"
