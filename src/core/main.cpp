// Program entry of the kyve engine.
int main() { return 0; }
