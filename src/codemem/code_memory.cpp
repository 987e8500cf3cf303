#include "codemem/code_memory.h"
