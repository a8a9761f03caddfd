/*
 * Gives the component an empty method table, registering nothing by name.
 */
#include "game/world/enable_disable_handler.h"

ENGINE_METHOD_TABLE(Enable_Disable_Handler) {}
