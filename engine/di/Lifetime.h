#pragma once

namespace engine::di {

// How many instances a registration makes.
//   Singleton: one, owned by the container that registered it and shared with its children.
//   Scoped: one per container that resolves it (a child scope gets its own).
//   Transient: a new one on every resolve.
enum class Lifetime { Singleton, Scoped, Transient };

const char* ToString(Lifetime lifetime);

// A class lists its constructor dependencies, in constructor order:
//   using Inject = engine::di::Inject<A, B, std::vector<std::shared_ptr<I>>>;
// and takes std::shared_ptr<A>, std::shared_ptr<B>, std::vector<std::shared_ptr<I>>.
// A vector dependency receives every registration of I (a collection resolve).
template <class... Dependencies>
struct Inject {};

// The interfaces AsImplementedInterfaces binds a class to:
//   using Interfaces = engine::di::Interfaces<IClock, ITickSource>;
// C++ cannot enumerate a class's bases, so the class says which of them it is served as.
template <class... I>
struct Interfaces {};

}  // namespace engine::di
