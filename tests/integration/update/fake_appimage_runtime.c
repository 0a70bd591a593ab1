/* Stands in for the runtime at the front of an AppImage: a real program
 * with the two sections an AppImage's signature and signer key are written
 * into, reserved at the sizes the AppImage tools reserve. When started it
 * records its own path in the file named by ORVAN_FAKE_APPIMAGE_RECORD. */
#include <stdio.h>
#include <stdlib.h>

__attribute__((section(".sha256_sig"), used)) static const char signature[1024] = {0};
__attribute__((section(".sig_key"), used)) static const char signer_key[8192] = {0};

int main(int argc, char** argv) {
    const char* record = getenv("ORVAN_FAKE_APPIMAGE_RECORD");
    if (record == NULL || argc < 1) {
        return 1;
    }
    char part[4096];
    snprintf(part, sizeof part, "%s.part", record);
    FILE* out = fopen(part, "w");
    if (out == NULL) {
        return 1;
    }
    fprintf(out, "%s\n", argv[0]);
    fclose(out);
    return rename(part, record) == 0 ? 0 : 1;
}
