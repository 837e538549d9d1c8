// The stream, file-system and bank command modules, and the network modules
// (sockets, multiplayer sessions).
#pragma once

namespace vantor {

void stream_link();
bool stream_create();
void stream_destroy();
void sockets_link();
bool sockets_create();
void sockets_destroy();
void filesystem_link();
bool filesystem_create();
void filesystem_destroy();
void bank_link();
bool bank_create();
void bank_destroy();
void multiplay_link();
bool multiplay_create();
void multiplay_destroy();

}  // namespace vantor
