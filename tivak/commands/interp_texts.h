// String ids of the command interpreter (tivak/commands/command_interp.kres).
#pragma once

// "Menu item, '%s %s', found on line %d is disabled"
constexpr unsigned kTextTvMenuItemDisabled = 12623;
