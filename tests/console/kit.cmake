# screen kit tests
