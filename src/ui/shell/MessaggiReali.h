#pragma once

// The message boxes of the running program, in place of the seam's default.
void ImpostaMessaggiReali();
