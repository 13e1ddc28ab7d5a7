#pragma once

#include "engine/core/Exceptions.h"

namespace engine::di {

// A registration is missing, a dependency cycle was met, or a registration cannot make its
// object. The message names the type and the dependency path that led to it.
class ResolveException : public engine::Exception {
public:
    using engine::Exception::Exception;
};

}  // namespace engine::di
