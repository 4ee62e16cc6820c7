#pragma once

// Qt 6.4 registers its D-Bus types lazily, and the bus thread may meet a reply before the
// main thread has registered them: Qt then prints "Trying to construct an instance of an
// invalid type" on stderr. Registering them once, before the first call, closes that race.
void RegisterDBusTypes();
