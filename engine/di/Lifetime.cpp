/*
 * Turns a lifetime into its enumerator's name, or "?" for a value outside the enum.
 */
#include "engine/di/Lifetime.h"

namespace engine::di {

const char* ToString(Lifetime lifetime) {
    switch (lifetime) {
        case Lifetime::Singleton:
            return "Singleton";
        case Lifetime::Scoped:
            return "Scoped";
        case Lifetime::Transient:
            return "Transient";
    }
    return "?";
}

}  // namespace engine::di
