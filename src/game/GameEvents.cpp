#include "game/GameEvents.h"

#include <algorithm>
#include <vector>

namespace events {
namespace {

struct Handler {
    int id = 0;
    std::type_index type;
    std::function<void(const void*)> call;
};

struct Registry {
    std::vector<Handler> handlers;
    int nextId = 1;
};

Registry& Handlers() {
    // Never destroyed: components that unsubscribe while the process exits must still find it.
    static auto* registry = new Registry;
    return *registry;
}

bool Subscribed(int id) {
    const auto& all = Handlers().handlers;
    return std::any_of(all.begin(), all.end(), [id](const Handler& h) { return h.id == id; });
}

}  // namespace

namespace detail {

int Add(std::type_index type, std::function<void(const void*)> handler) {
    Registry& r = Handlers();
    const int id = r.nextId++;
    r.handlers.push_back({id, type, std::move(handler)});
    return id;
}

void Deliver(std::type_index type, const void* event) {
    // A copy, so that handlers may subscribe and unsubscribe while the event is delivered; one that
    // was removed by an earlier handler of the same event is skipped.
    std::vector<Handler> current;
    for (const Handler& h : Handlers().handlers)
        if (h.type == type) current.push_back(h);
    for (const Handler& h : current)
        if (Subscribed(h.id)) h.call(event);
}

}  // namespace detail

void Unsubscribe(int id) {
    auto& all = Handlers().handlers;
    all.erase(std::remove_if(all.begin(), all.end(), [id](const Handler& h) { return h.id == id; }), all.end());
}

void Clear() { Handlers().handlers.clear(); }

}  // namespace events
