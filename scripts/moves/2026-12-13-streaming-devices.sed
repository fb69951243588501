# Rewrites includes moved by "soundengine/Streaming keeps its devices and their scheduling apart in Devices/: the device base, the blocking and deferred devices, the I/O thread, the I/O memory and the game's device settings, while stream objects stay in Streaming/; files move only"; run: git ls-files '*.cpp' '*.h' | xargs sed -i -f scripts/moves/2026-12-13-streaming-devices.sed
s#"Streaming/CSeDeviceBase.h"#"Streaming/Devices/CSeDeviceBase.h"#g
s#"Streaming/CSeDeviceBlocking.h"#"Streaming/Devices/CSeDeviceBlocking.h"#g
s#"Streaming/CSeDeviceDeferredLinedUp.h"#"Streaming/Devices/CSeDeviceDeferredLinedUp.h"#g
s#"Streaming/CSeIOThread.h"#"Streaming/Devices/CSeIOThread.h"#g
s#"Streaming/CSeIOMemMgr.h"#"Streaming/Devices/CSeIOMemMgr.h"#g
s#"Streaming/SeGameDeviceSettings.h"#"Streaming/Devices/SeGameDeviceSettings.h"#g
s#"Streaming/SeDeferredTransfer.h"#"Streaming/Devices/SeDeferredTransfer.h"#g
