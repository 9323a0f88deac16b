# console services tests
