/* A native library for CallDLL: sums the in-bank's bytes, writes the sum and
   the out-bank's size into the out-bank. */
int sum_bytes(const unsigned char* in, int in_size, int* out, int out_size) {
    int sum = 0;
    for (int i = 0; i < in_size; i++) sum += in[i];
    if (out && out_size >= 8) {
        out[0] = sum * 2;
        out[1] = out_size;
    }
    return sum;
}
