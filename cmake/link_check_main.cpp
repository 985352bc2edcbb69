// The link check of a folder: its library comes in whole, so every symbol it uses must be found.
int main() {
    return 0;
}
