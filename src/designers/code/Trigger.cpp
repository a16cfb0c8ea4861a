#include "designers/code/TriggerRules.h"
