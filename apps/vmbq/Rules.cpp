// The program's rules object. Its priority puts it before every global of
// default priority (the application among them), so it is made first and
// destroyed last.
#include "rules/FourColorRules.h"

CFourColorRules g_rules __attribute__((init_priority(200)));
