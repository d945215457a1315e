// quovelin, the launch calculator.
#pragma once

#include "program.h"

namespace quovelin {

const screen::Program& program();

}  // namespace quovelin
