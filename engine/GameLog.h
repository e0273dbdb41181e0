#pragma once
// Interim declaration of the engine log until the support library lands.
void WriteGameLog(const char* szFormat, ...) __attribute__((format(printf, 1, 2)));
