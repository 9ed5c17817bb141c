// Placeholder: the program's main body is filled in with the driver.
int main() { return 0; }
