#pragma once
// Resource ids of the sound resource tests.

#define IDR_TEST_WAVE 2001
