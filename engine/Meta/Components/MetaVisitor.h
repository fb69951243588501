#pragma once
// A borrowed callable handed to the reflection's visiting operations; it lives only as long as
// the call it is passed to.
#include <type_traits>
#include <utility>

namespace Orlavane {

template <typename... Args>
class MetaVisitor {
public:
    template <typename F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, MetaVisitor>) MetaVisitor(F&& function)
        : m_function(const_cast<void*>(static_cast<const void*>(&function))), m_call([](void* f, Args... args) {
              (*static_cast<std::remove_reference_t<F>*>(f))(std::forward<Args>(args)...);
          })
    {
    }

    void operator()(Args... args) const { m_call(m_function, std::forward<Args>(args)...); }

private:
    void* m_function;
    void (*m_call)(void*, Args...);
};

}
