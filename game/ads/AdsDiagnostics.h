#pragma once
// The ad diagnostics panel that the mediation debugger button opens (LevelManager::MaxDebuger):
// for each network whether its SDK is initialised, whether a video is loaded or loading, the
// stack's retry count and the last error, refreshed while it is open. Ad unit ids and keys are
// settings and are not shown.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"

namespace cb {

class AdsDiagnostics : public Component {
public:
    static inline AdsDiagnostics* Instance = nullptr;
    Ref<GameObject> panel;
    Ref<Text> body;

    // Opens it on the facade's canvas, whichever scene is loaded; nothing without a facade.
    static void Open();
    void Close();
    // What the panel says now.
    static std::string Report();

    void Awake() override;
    void OnDestroy() override;
    void Update() override;
};

}  // namespace cb
